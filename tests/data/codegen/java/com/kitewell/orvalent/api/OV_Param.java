package com.kitewell.orvalent.api;

public class OV_Param {
}
